/*
 * Makes Linux's default pinger, which chooses its socket kind automatically.
 */
#include "platform/host_pinger.h"

#include "platform/linux/icmp_host_pinger.h"

std::unique_ptr<HostPinger> HostPinger::createDefault()
{
    return std::make_unique<IcmpHostPinger>();
}
