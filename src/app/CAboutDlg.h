#pragma once

#include <QDialog>

// The About box: the program icon, "Quarvel Version <version>" and OK.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
