#pragma once

#include "ui/twip_layout.h"

#include <QDialog>
#include <QString>

// The About box: version, credits, a link to the help site and a button that closes it.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    AboutDialog(const QString &helpSite, QWidget *parent);

private:
    void openHelpSite();

    QString m_helpSite;
    TwipLayout m_layout{this};
};
