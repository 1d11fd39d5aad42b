#pragma once

class Gta2Install;
class MapLister;
class ProcessCheck;

// The installation as the launches see it: GTA2's folder and version, the maps GTA2 finds there, and
// whether GTA2 runs.
struct Gta2Installation {
    Gta2Install &gta2;
    MapLister &maps;
    ProcessCheck &processes;
};
