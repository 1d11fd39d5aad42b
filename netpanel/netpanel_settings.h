#pragma once

#include <string>

// What the add-on reads from netpanel.ini beside its program: the contact address of the "j.gxt"
// message, the captions (web addresses) of the banner's two link labels, and the stock digests.
class NetpanelSettings {
public:
    static NetpanelSettings load();

    // The "$XXXXXXXX" digest of GTA2's stock copy of a data file ("nyc.gci", "e.gxt", ...); empty
    // when none is known.
    std::wstring stockDigest(const std::wstring &fileName) const;

    std::wstring iniPath;
    std::wstring contact;
    std::wstring link1;
    std::wstring link2;
};
