/*
 * Draws integers from Qt's global random generator.
 */
#include "random_int.h"

#include <QRandomGenerator>

int randomInt(int low, int high)
{
    // bounded leaves out its upper end, hence the + 1; in 64 bits that cannot overflow, even for
    // INT_MAX.
    return int(QRandomGenerator::global()->bounded(qint64(low), qint64(high) + 1));
}
