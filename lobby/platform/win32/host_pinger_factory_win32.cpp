/*
 * Supplies the Win32 pinger as the default HostPinger on Windows.
 */
#include "platform/host_pinger.h"

#include "platform/win32/win32_host_pinger.h"

std::unique_ptr<HostPinger> HostPinger::createDefault()
{
    return std::make_unique<Win32HostPinger>();
}
