#include "forms/Clientarea.h"

Clientarea::Clientarea(QWidget *contents, QWidget *parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Not a stop of its own for Tab: it holds the window's controls, which take the focus.
    setFocusPolicy(Qt::NoFocus);
    setWidget(contents);
}

QSize Clientarea::sizeHint() const {
    // QScrollArea caps its wish at a few dozen lines of text; the contents are the design.
    return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()).expandedTo(widget()->minimumSize());
}
