#pragma once
#include <QScrollArea>

// A window's client area that asks for the designed size (at least what its contents need),
// lets the contents shrink to their own minimum, and scrolls them only when the window is
// smaller still: on a small or strongly scaled screen the window still fits.
class Clientarea : public QScrollArea {
    Q_OBJECT
public:
    explicit Clientarea(QWidget *contents, QSize design, QWidget *parent = nullptr);

    QSize sizeHint() const override;

private:
    QSize m_design;
};
