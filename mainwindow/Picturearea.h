#pragma once
#include <QLabel>
#include <QPixmap>

// The image area: 512 x 512 as designed, the picture from its top left corner at its natural
// size. Where the window cannot give it that much (a small screen at a large scale), it
// shrinks before the strip and the status bar leave the screen, down to a quarter, and shows
// the picture scaled down to what it has.
class Picturearea : public QLabel {
public:
    static constexpr int Side = 512;
    static constexpr int Smallest = Side / 4;

    explicit Picturearea(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {Side, Side}; }
    QSize minimumSizeHint() const override { return {Smallest, Smallest}; }
    // Its wrapped hint text asks no height of the layout: the area's height gives way instead.
    bool hasHeightForWidth() const override { return false; }

    // The picture, at its natural size where it fits.
    void Showpicture(const QPixmap &picture);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Fit();
    QPixmap m_picture;
};
