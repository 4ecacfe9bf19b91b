/*
 * Paints captions by hand so that a new text costs a repaint and not a layout pass. setText stores
 * the text, measures it and signals only when the needed width has changed; Captionrow answers
 * that signal, and its own resize, by placing its two captions again. Painting and Cut both take
 * the line count from Shownlines and the breaks from Lines, so what counts as cut matches what is
 * drawn. The accessible interface reads the text from the caption whenever a screen reader asks,
 * and keeps no copy.
 */
#include "forms/Captionlabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace {
// Screen readers meet the caption as a text, its accessible name saying what it is and its
// description being the text of the moment.
class Captionaccessible : public QAccessibleWidget {
public:
    explicit Captionaccessible(Captionlabel *caption) : QAccessibleWidget(caption, QAccessible::StaticText) {}
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Description)
            return static_cast<const Captionlabel *>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *Makeaccessible(const QString &classname, QObject *object) {
    if (classname == QLatin1String("Captionlabel") && object->isWidgetType())
        return new Captionaccessible(static_cast<Captionlabel *>(object));
    // Null leaves every other object to the remaining accessibility factories.
    return nullptr;
}
} // namespace

Captionlabel::Captionlabel(int hintwidth, QWidget *parent) : QWidget(parent), m_hintwidth(hintwidth) {
    // The initializer of the static runs once, with the first caption made, so the factory is
    // installed a single time however many captions follow.
    static const bool installed = [] {
        QAccessible::installFactory(Makeaccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int Captionlabel::Measure() const {
    // The 2 is spare width: a text 100 wide needs 102. Cut adds the same 2 to the caption's width,
    // so that text still counts as whole in a caption of 100.
    return m_text.isEmpty() ? 0 : fontMetrics().horizontalAdvance(m_text) + 2;
}

void Captionlabel::setText(const QString &text) {
    if (text == m_text)
        return;
    // Stored before the event goes out, as a screen reader may fetch the description at once.
    m_text = text;
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
    update();
    const int need = Measure();
    if (need != m_need) {
        // Stored before the signal, because Captionrow::Arrange reads Need() while the signal is
        // being handled.
        m_need = need;
        emit Needchanged();
    }
}

QSize Captionlabel::sizeHint() const {
    return {m_hintwidth, m_lines * fontMetrics().height()};
}

QSize Captionlabel::minimumSizeHint() const {
    return {std::min(m_hintwidth, 40), m_lines * fontMetrics().height()};
}

int Captionlabel::Shownlines() const {
    // The lines asked for, as far as the layout has given them room.
    return std::clamp(contentsRect().height() / std::max(1, fontMetrics().height()), 1, m_lines);
}

QStringList Captionlabel::Lines(int most) const {
    const int width = contentsRect().width();
    const QFontMetrics metrics = fontMetrics();
    // Greedy: each line takes the most parts that fit, parted after a " · ", else at a space;
    // the last line takes the rest.
    QStringList lines;
    QString rest = m_text;
    // With most at 1 the loop never runs: the text stays whole and paintEvent shortens it.
    while (int(lines.size()) < most - 1 && metrics.horizontalAdvance(rest) > width) {
        qsizetype cut = -1;
        qsizetype skip = 0;
        for (const QString &mark : {QStringLiteral(" · "), QStringLiteral(" ")}) {
            // Steps back from the last mark to one whose left part fits. Stopping at 0 avoids an
            // empty line, and a start of -1, which lastIndexOf would take as the end of the text.
            cut = rest.lastIndexOf(mark);
            while (cut > 0 && metrics.horizontalAdvance(rest.left(cut)) > width)
                cut = rest.lastIndexOf(mark, cut - 1);
            skip = mark.size();
            if (cut > 0)
                break;
        }
        if (cut <= 0)
            break;
        // The mark itself is dropped: "12 of 40 · 3 MB" cut at 8 with a skip of 3 gives "12 of 40"
        // and "3 MB".
        lines << rest.left(cut);
        rest = rest.mid(cut + skip);
    }
    lines << rest;
    return lines;
}

bool Captionlabel::Cut() const {
    const int width = contentsRect().width() + 2;
    const int shown = Shownlines();
    if (shown == 1)
        return m_need > width;
    const QStringList lines = Lines(shown);
    return std::any_of(lines.begin(), lines.end(), [&](const QString &line) {
        return fontMetrics().horizontalAdvance(line) + 2 > width;
    });
}

void Captionlabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setPen(palette().color(QPalette::WindowText));
    const QStringList lines = Lines(Shownlines());
    const int line = fontMetrics().height();
    // Centres the block of lines: two lines of 16 in a height of 40 start 4 below the top.
    int top = area.top() + (area.height() - int(lines.size()) * line) / 2;
    for (const QString &text : lines) {
        painter.drawText(QRect(area.left(), top, area.width(), line),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(text, Qt::ElideRight, area.width()));
        top += line;
    }
}

bool Captionlabel::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (Cut())
            QToolTip::showText(help->globalPos(), m_text, this);
        else
            QToolTip::hideText();
        return true;
    }
    // A new font changes the width without a new text, so setText would not notice it.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_need = Measure();
        emit Needchanged();
    }
    return QWidget::event(event);
}

Captionrow::Captionrow(int firstwidth, int second, int spacing, QWidget *parent)
    : QWidget(parent), m_first(new Captionlabel(firstwidth, this)), m_second(new Captionlabel(0, this)),
      m_place(second), m_spacing(spacing) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_first, &Captionlabel::Needchanged, this, &Captionrow::Arrange);
    connect(m_second, &Captionlabel::Needchanged, this, &Captionrow::Arrange);
}

QSize Captionrow::sizeHint() const {
    return {m_place + 102, 2 * fontMetrics().height() + 4};
}

QSize Captionrow::minimumSizeHint() const {
    return {80, sizeHint().height()};
}

void Captionrow::resizeEvent(QResizeEvent *) {
    m_twolines = false; // another width: one line may do again
    Arrange();
}

void Captionrow::Arrange() {
    const int width = this->width();
    const int first = m_first->Need();
    const int second = m_second->Need();
    const int line = fontMetrics().height();
    // Once both did not fit on the line, the transfer text stays on a second line under the
    // message (until the width changes), so the captions do not jump with every image.
    m_twolines = m_twolines || (second > 0 && first + m_spacing + second > width);
    if (m_twolines) {
        m_first->setGeometry(0, 0, width, line);
        m_second->setGeometry(0, height() - line, width, line);
        return;
    }
    int place = width; // no transfer text: the message has the whole line
    // With m_place 300, spacing 8 and a second text of 90: in a width of 500 a message of 350
    // pushes the place to 358; in a width of 350 a message of 100 gives 260, so the second text
    // still ends at the right edge.
    if (second > 0)
        place = std::min(std::max(m_place, first + m_spacing), width - second);
    const int top = (height() - line) / 2;
    m_first->setGeometry(0, top, std::max(0, place - m_spacing), line);
    m_second->setGeometry(place, top, std::max(0, width - place), line);
}
