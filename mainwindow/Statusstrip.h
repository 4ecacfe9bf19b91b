#pragma once
#include "download/Statusview.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

// The 5 x 512 status strip beside the image area: one short coloured mark per outcome. A thin
// neutral frame around it, drawn by a sibling just outside the strip, keeps the marks apart
// from a dark window background without touching their colours.
class Statusstrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int Width = 5;
    static constexpr int Height = Stripheight;

    explicit Statusstrip(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {Width, Height}; }

    // Colours pixels 0 and 1 of row.
    void Drawmark(int row, const QColor &colour);
    // Fills the whole strip with colour, forgetting what the rows stood for.
    void Fill(const QColor &colour);
    // The marks and fills since the last call reach the screen (with the next paint): the
    // window shows them at most once per frame.
    void Showchanges();
    const QImage &Picture() const { return m_picture; }

    // Remembers the image and outcome a row stands for, for the tooltip.
    void Note(int row, const QString &name, Outcomekind kind);
    // "N00000123.jpg: gespeichert" for a marked row, the legend of the colours elsewhere.
    QString Tooltip(int row) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void Placeframe();

    QWidget *m_frame = nullptr;
    QImage m_picture;
    QRect m_changed;       // drawn since the last Showchanges
    QList<QString> m_rows; // per row: "name: outcome", empty when unmarked
};
