#pragma once
#include <QString>
#include <QWidget>

// A one-line caption whose text changes many times a second during a run. A new text only
// repaints the caption: a QLabel asks for a layout pass of the whole window on every new
// text. A text wider than the caption is cut with "…", and its tooltip then shows all of it.
// The text is always shown as plain text.
class Captionlabel : public QWidget {
    Q_OBJECT
public:
    // minimumwidth is the width it asks for; with growing set, it asks for the width of the
    // widest text so far (up to widest), so the layout runs again only when a text is wider.
    explicit Captionlabel(int minimumwidth, QWidget *parent = nullptr, bool growing = false, int widest = 0);

    void setText(const QString &text);
    const QString &text() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool Cut() const;

    QString m_text;
    int m_hintwidth;
    bool m_growing;
    int m_widest;
};
