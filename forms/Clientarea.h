#pragma once
#include <QScrollArea>

// A window's client area that asks for the whole size of its contents, and scrolls them only
// when the window is smaller: on a small or strongly scaled screen the window still fits.
class Clientarea : public QScrollArea {
    Q_OBJECT
public:
    explicit Clientarea(QWidget *contents, QWidget *parent = nullptr);

    QSize sizeHint() const override;
};
