#include "forms/Clientarea.h"

Clientarea::Clientarea(QWidget *contents, QSize design, QWidget *parent)
    : QScrollArea(parent), m_design(design) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Not a stop of its own for Tab: it holds the window's controls, which take the focus.
    setFocusPolicy(Qt::NoFocus);
    setWidget(contents);
}

QSize Clientarea::sizeHint() const {
    // QScrollArea caps its wish at a few dozen lines of text; the contents are the design.
    return m_design.expandedTo(widget()->minimumSizeHint()).expandedTo(widget()->minimumSize());
}
