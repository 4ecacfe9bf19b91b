#pragma once
#include "download/Statusview.h"

#include <QImage>
#include <QWidget>

// The 5 x 512 status strip beside the image area: one short coloured mark per outcome.
class Statusstrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int Width = 5;
    static constexpr int Height = Stripheight;

    explicit Statusstrip(QWidget *parent = nullptr);

    // Colours pixels 0 and 1 of row.
    void Drawmark(int row, const QColor &colour);
    // Fills the whole strip with colour.
    void Fill(const QColor &colour);
    const QImage &Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};
