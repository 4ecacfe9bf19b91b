#pragma once
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class Inifile;
class QWidget;

// Keeps a window's placement and the values of its controls in the settings file, in the
// section named after the window's object name. The controls are walked in the window's
// component order (the order they were made in, a group's contents following the group) and
// stored by their kind: numeric edit (its number), line edit (its text), combo box (its text,
// and its selected index in the section with "I" appended), check box ("1"/"0"), list
// widget (selected row), date-time edit (days since 30 December 1899), slider (position),
// checkable action ("1"/"0"). Controls without an object name are not stored.

struct Placement {
    int width;
    int height;
    int left;
    int top;
};

// The screen checks: width cut to the screen less 32 then raised to 32, height raised to 32
// then cut, left and top kept within 0 and the screen less 32.
Placement Checkplacement(Placement stored, QSize screen);

// Beyond the screen checks: a placement that lies on no screen's available area (desktop panels
// left out) is moved, and shrunk where it is larger, into the first screen's, so no window
// opens where nobody sees it; one on a screen, even partly, is kept as the checks left it.
Placement Fitonscreen(Placement placement, const QList<QRect> &available);

// Width, Height (outer size, frame included), Left, Top. The file is replaced once, whole.
// Throws Error naming the file; it then keeps its old content.
void Saveformpos(QWidget *form, const QString &file);
// The same into an INI held in memory, for the caller to write with everything else.
void Saveformpos(QWidget *form, Inifile &ini);
// Reads the placement back with the screen checks, and gives every file dialog the form owns
// the settings folder as its initial folder. whole, when given, is the inner size that shows
// all of the form's content without scrolling: a stored smaller size (saved at another scale,
// on a smaller screen) is raised to it where the screen holds it.
void Loadformpos(QWidget *form, const QString &file, QSize whole = QSize());

// SektionVorhanden, the marker Check/WroteSuccesful, then every stored control's value. The
// file is replaced once, whole: throws Error naming the file, which then keeps its old content.
void Saveformvalues(QWidget *form, const QString &file);
// The same into an INI held in memory, for the caller to write with everything else.
void Saveformvalues(QWidget *form, Inifile &ini);
// Checkformfile, then restores the controls when the form's section is there.
// A missing key or a value that does not read as its type leaves the control as it is.
// True when the form's section was present.
bool Loadformvalues(QWidget *form, const QString &file);
