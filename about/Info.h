#pragma once
#include <QDialog>

// The info dialog: version, file date, homepage, mail and the update check. Created hidden at
// start-up and kept for the program run.
class Tinfodialog : public QDialog {
    Q_OBJECT
public:
    explicit Tinfodialog(QWidget *parent = nullptr);
};
