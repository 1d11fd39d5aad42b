#pragma once

// GTA2's two map folders under the GTA2 folder: "data", where GTA2 looks, and "data/tempMMP", where the
// maps beyond GTA2's limit are parked.
enum class MapFolder { Data, TempMmp };
