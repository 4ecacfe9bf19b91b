#pragma once
#include <QString>
#include <QWidget>

// A one-line caption whose text changes many times a second during a run. A new text only
// repaints the caption: a QLabel asks for a layout pass of the whole window on every new
// text. A text wider than the caption is cut with "…", and its tooltip then shows all of it.
// The text is always shown as plain text; a screen reader reads it as the caption's value.
class Captionlabel : public QWidget {
    Q_OBJECT
public:
    // hintwidth is the width it asks for of a layout.
    explicit Captionlabel(int hintwidth, QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    // The width the whole text needs; 0 for no text.
    int Need() const { return m_need; }
    // A caption of two lines shows a text that does not fit on one on two, broken after a
    // " · " where it can. It is always two lines high, so a longer text never lays out the
    // window.
    void setTwolines() { m_lines = 2; }
    // True when the text is not shown whole.
    bool Cut() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The text's width has changed.
    void Needchanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    int Measure() const;
    // The text broken into at most `most` lines for the width of the moment, before cutting.
    QStringList Lines(int most) const;
    int Shownlines() const;

    QString m_text;
    int m_hintwidth;
    int m_need = 0;
    int m_lines = 1;
};

// The message caption and the transfer caption on one line: the transfer caption stands at
// its place (second) while both fit, further right when the message needs the room; when
// both do not fit, the transfer text moves to a second line under the message. Arranged by
// hand, so a new text never lays out the window.
class Captionrow : public QWidget {
    Q_OBJECT
public:
    Captionrow(int firstwidth, int second, int spacing, QWidget *parent = nullptr);

    Captionlabel *First() const { return m_first; }
    Captionlabel *Second() const { return m_second; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Arrange();

    Captionlabel *m_first;
    Captionlabel *m_second;
    int m_place;
    int m_spacing;
    bool m_twolines = false;
};
