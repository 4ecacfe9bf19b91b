/*
 * Saves and restores a window's outer placement and its controls' values, keyed by object name in
 * the form's section. Saving goes through an INI in memory, which the overloads taking a file name
 * then write out in one step. Loading values first lets Checkformfile repair the file, then walks
 * the same controls that saving walked. Loading a placement runs it through Checkplacement and
 * Fitonscreen before it is applied, and a form not yet shown gets a Placementkeeper that corrects
 * the size once the frame is known.
 */
#include "forms/Formstore.h"

#include "base/Folders.h"
#include "base/Inifile.h"
#include "base/Numbertext.h"
#include "forms/Formfile.h"
#include "forms/Numericedit.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

// The controls whose values are stored, in component order.
QList<QObject *> Storedcontrols(QWidget *form) {
    QList<QObject *> controls;
    for (QObject *child : form->findChildren<QObject *>()) {
        // The object name becomes the key, so names have to be unique within a form. Names
        // starting with qt_ belong to the inner parts of Qt's own widgets.
        if (child->objectName().isEmpty() || child->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QObject *parent = child->parent();
        if (qobject_cast<QComboBox *>(parent) || qobject_cast<QAbstractSpinBox *>(parent))
            continue; // the inner edit of a composite control
        // An action that is not checkable has no state to keep, so it is left out.
        const auto *action = qobject_cast<QAction *>(child);
        if (qobject_cast<QLineEdit *>(child) || qobject_cast<QComboBox *>(child) ||
            qobject_cast<QCheckBox *>(child) || qobject_cast<QListWidget *>(child) ||
            qobject_cast<QDateTimeEdit *>(child) || qobject_cast<QAbstractSlider *>(child) ||
            (action && action->isCheckable()))
            controls << child;
    }
    return controls;
}

const QDateTime Dateorigin(QDate(1899, 12, 30), QTime(0, 0));

// Whole days plus the fraction of a day: 2.75 stands for two days and 18 hours after the origin.
// msecsTo here and addMSecs in Loadcontrol both count elapsed milliseconds, so one undoes the
// other.
double Daysof(const QDateTime &moment) {
    return double(Dateorigin.msecsTo(moment)) / 86400000.0;
}

// Loadcontrol reads this text back through Readformnumber, so both have to agree on the decimal
// separator.
QString Numbertext(double value) {
    return Generalformat(value, 15);
}

void Savecontrol(Inifile &ini, const QString &section, QObject *control) {
    const QString key = control->objectName();
    // The numeric edit is tested before the general classes, so one that is also a line edit is
    // stored by its number and not by its text. Loadcontrol has to keep the same order of tests.
    if (auto *numeric = qobject_cast<Numericedit *>(control)) {
        ini.Writestring(section, key, Numbertext(numeric->Value()));
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        ini.Writestring(section, key, edit->text());
    } else if (auto *box = qobject_cast<QComboBox *>(control)) {
        ini.Writestring(section, key, box->currentText());
        // A combo box fills two sections: for a form named Main the text goes to Main and the
        // index to MainI, under the same key.
        ini.Writeinteger(section + u'I', key, box->currentIndex());
    } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
        ini.Writestring(section, key, check->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    } else if (auto *list = qobject_cast<QListWidget *>(control)) {
        // The row is -1 when nothing is selected, and loading -1 clears the selection again.
        ini.Writeinteger(section, key, list->currentRow());
    } else if (auto *moment = qobject_cast<QDateTimeEdit *>(control)) {
        ini.Writestring(section, key, Numbertext(Daysof(moment->dateTime())));
    } else if (auto *slider = qobject_cast<QAbstractSlider *>(control)) {
        ini.Writeinteger(section, key, slider->value());
    } else if (auto *action = qobject_cast<QAction *>(control)) {
        ini.Writestring(section, key, action->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

void Loadcontrol(const Inifile &ini, const QString &section, QObject *control) {
    const QString key = control->objectName();
    // A combo box goes on without its text, because its index lies in another section and may be
    // there alone. The setters below emit the usual change signals, so slots already connected run
    // during loading.
    if (!ini.Valueexists(section, key) && !qobject_cast<QComboBox *>(control))
        return;
    const QString text = ini.Readstring(section, key, QString());
    double number = 0;
    if (auto *numeric = qobject_cast<Numericedit *>(control)) {
        if (Readformnumber(text, number))
            numeric->setValue(number);
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->setText(text);
    } else if (auto *box = qobject_cast<QComboBox *>(control)) {
        // The index goes first: choosing an item in an editable box replaces its edit text, which
        // would overwrite the stored one. On a box that is not editable setEditText does nothing,
        // and the index alone decides.
        box->setCurrentIndex(ini.Readinteger(section + u'I', key, box->currentIndex()));
        if (ini.Valueexists(section, key))
            box->setEditText(text); // the stored text shows, whatever the index found
    } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
        check->setChecked(ini.Readbool(section, key, check->isChecked()));
    } else if (auto *list = qobject_cast<QListWidget *>(control)) {
        list->setCurrentRow(ini.Readinteger(section, key, list->currentRow()));
    } else if (auto *moment = qobject_cast<QDateTimeEdit *>(control)) {
        // The reverse of Daysof: 2.75 becomes 237600000 milliseconds after the origin.
        if (Readformnumber(text, number))
            moment->setDateTime(Dateorigin.addMSecs(qint64(number * 86400000.0)));
    } else if (auto *slider = qobject_cast<QAbstractSlider *>(control)) {
        slider->setValue(ini.Readinteger(section, key, slider->value()));
    } else if (auto *action = qobject_cast<QAction *>(control)) {
        action->setChecked(ini.Readbool(section, key, action->isChecked()));
    }
}

QSize Outerextra(const QWidget *form) {
    // Zero in both directions while the frame is not known, and for a frameless window.
    return form->frameGeometry().size() - form->geometry().size();
}

void Applyplacement(QWidget *form, const Placement &placement) {
    const QSize extra = Outerextra(form);
    // resize takes the inside while move takes the corner of the frame, so only the size is
    // reduced: an outer 816 by 639 with a frame of 16 by 39 gives an inside of 800 by 600.
    form->resize(placement.width - extra.width(), placement.height - extra.height());
    form->move(placement.left, placement.top);
}

// The frame around a window is known only once the window system has shown it. Until then
// the stored outer size is applied to the inside; this keeper applies it again, less the
// frame, when the frame first appears, so the size does not grow by a frame at every start.
class Placementkeeper : public QObject {
public:
    // The form is the parent, so the keeper goes away with it at the latest and m_form stays valid
    // for as long as the keeper lives.
    Placementkeeper(QWidget *form, const Placement &placement)
        : QObject(form), m_form(form), m_placement(placement) {
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        switch (event->type()) {
        case QEvent::Show:
            // After three seconds the keeper gives up, so a late event cannot undo a size the
            // person has chosen by then.
            QTimer::singleShot(3000, this, &QObject::deleteLater); // a frameless window never gets one
            [[fallthrough]];
        case QEvent::Move:
        case QEvent::Resize:
            if (m_form->isVisible() && !Outerextra(m_form).isNull()) {
                // Removed first, because the resize and move in Applyplacement send events to the
                // form that would otherwise come back in here.
                m_form->removeEventFilter(this);
                Applyplacement(m_form, m_placement);
                // Not a plain delete: the keeper is still inside its own eventFilter.
                deleteLater();
            }
            break;
        default:
            break;
        }
        // The events are only watched; the form still handles them itself.
        return false;
    }

private:
    QWidget *m_form;
    Placement m_placement;
};

} // namespace

Placement Checkplacement(Placement stored, QSize screen) {
    Placement checked = stored;
    // The last bound applied wins on a tiny screen: the width never falls below 32, while the
    // height may. On 1920 by 1080 a stored 2500 by 20 at -40, 1100 becomes 1888 by 32 at 0, 1048.
    checked.width = std::max(std::min(checked.width, screen.width() - 32), 32);
    checked.height = std::min(std::max(checked.height, 32), screen.height() - 32);
    checked.left = std::min(std::max(checked.left, 0), screen.width() - 32);
    checked.top = std::min(std::max(checked.top, 0), screen.height() - 32);
    return checked;
}

Placement Fitonscreen(Placement placement, const QList<QRect> &available) {
    if (available.isEmpty())
        return placement;
    const QRect wanted(placement.left, placement.top, placement.width, placement.height);
    // A window on a screen, even partly, stays where the screen checks put it.
    for (const QRect &screen : available)
        if (screen.intersects(wanted))
            return placement;
    const QRect area = available.first();
    Placement fitted = placement;
    // The size is cut before the position, since std::clamp needs a lower bound that is not above
    // the upper one. An 800 by 600 window at 1500, 100 with a first area of 1280 by 720 at 0, 0
    // moves to 480, 100.
    fitted.width = std::min(fitted.width, area.width());
    fitted.height = std::min(fitted.height, area.height());
    fitted.left = std::clamp(fitted.left, area.left(), area.left() + area.width() - fitted.width);
    fitted.top = std::clamp(fitted.top, area.top(), area.top() + area.height() - fitted.height);
    return fitted;
}

void Saveformpos(QWidget *form, const QString &file) {
    Inifile ini(file, Inifile::Mode::Readall);
    Saveformpos(form, ini);
    ini.Updatefile();
}

void Saveformpos(QWidget *form, Inifile &ini) {
    const QString section = form->objectName();
    // The outer rectangle, because Applyplacement takes the frame off again when the placement is
    // restored.
    const QRect outer = form->frameGeometry();
    ini.Writeinteger(section, QStringLiteral("Width"), outer.width());
    ini.Writeinteger(section, QStringLiteral("Height"), outer.height());
    ini.Writeinteger(section, QStringLiteral("Left"), outer.x());
    ini.Writeinteger(section, QStringLiteral("Top"), outer.y());
}

void Loadformpos(QWidget *form, const QString &file, QSize whole) {
    const Inifile ini(file, Inifile::Mode::Readall);
    const QString section = form->objectName();
    // The designed size is the default, not the toolkit's first guess (which is also kept to
    // two thirds of the screen).
    if (!form->isVisible() && !form->testAttribute(Qt::WA_Resized))
        form->resize(form->sizeHint().expandedTo(form->minimumSizeHint()));
    // The present geometry stands in for each missing key, so a section with only some of the four
    // still gives a whole placement.
    const QRect outer = form->frameGeometry();
    const Placement stored{ini.Readinteger(section, QStringLiteral("Width"), outer.width()),
                           ini.Readinteger(section, QStringLiteral("Height"), outer.height()),
                           ini.Readinteger(section, QStringLiteral("Left"), outer.x()),
                           ini.Readinteger(section, QStringLiteral("Top"), outer.y())};
    // Without a stored placement the window system's own placement stays: the main window
    // where the system puts it, a dialog centred over its parent.
    bool storedAny = false;
    // One stored key is enough to take over the placement from the window system.
    for (const char *key : {"Width", "Height", "Left", "Top"})
        storedAny = storedAny || ini.Valueexists(section, QLatin1String(key));
    const QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    QList<QRect> available;
    if (screen)
        available << screen->availableGeometry(); // the first screen: the form's own
    for (const QScreen *other : QGuiApplication::screens())
        if (other != screen)
            available << other->availableGeometry();
    if (storedAny) {
        // Checkplacement measures from 0, 0 with the size of one screen; Fitonscreen then compares
        // with the real positions of all screens, so it has to come second. Without a screen the
        // checks assume 1024 by 768.
        Placement placement = Fitonscreen(
            Checkplacement(stored, screen ? screen->geometry().size() : QSize(1024, 768)), available);
        if (whole.isValid() && !available.isEmpty()) {
            const QSize outerwhole = whole + Outerextra(form);
            const QRect &area = available.first();
            // Both sides must fit or neither is raised. Without a frame, a whole of 900 by 700 and
            // a stored 600 by 750 on a large screen give 900 by 750.
            if (outerwhole.width() <= area.width() && outerwhole.height() <= area.height()) {
                placement.width = std::max(placement.width, outerwhole.width());
                placement.height = std::max(placement.height, outerwhole.height());
            }
        }
        Applyplacement(form, placement);
        // A form already on screen has its frame, so the placement just applied is final.
        if (!form->isVisible())
            new Placementkeeper(form, placement);
    } else if (!available.isEmpty() &&
               (outer.width() > available.first().width() || outer.height() > available.first().height())) {
        // Larger than a small or scaled screen: as large as it is, where the system puts it.
        const QSize extra = Outerextra(form);
        form->resize(std::min(outer.width(), available.first().width()) - extra.width(),
                     std::min(outer.height(), available.first().height()) - extra.height());
    }

    for (QFileDialog *dialog : form->findChildren<QFileDialog *>())
        dialog->setDirectory(Programfolders().Settingsfolder);
}

void Saveformvalues(QWidget *form, const QString &file) {
    Inifile ini(file, Inifile::Mode::Readall);
    Saveformvalues(form, ini);
    ini.Updatefile();
}

void Saveformvalues(QWidget *form, Inifile &ini) {
    const QString section = form->objectName();
    // The marker is set in memory before the values but reaches the file together with them, so a
    // marked file holds a whole save.
    Markformfile(ini, section);
    for (QObject *control : Storedcontrols(form))
        Savecontrol(ini, section, control);
}

bool Loadformvalues(QWidget *form, const QString &file) {
    Inifile ini(file, Inifile::Mode::Readall);
    const QString section = form->objectName();
    // Comes before the section is looked up, because it may restore the file and read ini again;
    // ini is not const for that reason.
    Checkformfile(ini, file);
    const bool present = Formsectionpresent(ini, section);
    if (present) {
        for (QObject *control : Storedcontrols(form))
            Loadcontrol(ini, section, control);
    }
    return present;
}
