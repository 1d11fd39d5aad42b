/*
 * Keeps the status lines as one growing string and emits changed() after the text has been
 * updated.
 */
#include "status_box.h"

#include <QLocale>
#include <QTime>

void StatusBox::addStatus(const QString &line)
{
    m_text += QLocale::system().toString(QTime::currentTime(), QStringLiteral("HH:mm:ss")) + QStringLiteral(" - ") + line
              + QStringLiteral("\r\n");
    emit changed();
}

void StatusBox::clear()
{
    m_text.clear();
    emit changed();
}
