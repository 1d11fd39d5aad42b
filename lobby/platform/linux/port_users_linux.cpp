/*
 * Answers from the socket tables and process folders under /proc.
 */
#include "platform/port_users.h"

#include "platform/linux/proc_port_users.h"

QList<PortUser> localPortUsers(const QList<quint16> &ports)
{
    return ProcPortUsers::find(ports);
}
