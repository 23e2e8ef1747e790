// Declarations of the outside world's interfaces for headers that only name them.
#pragma once

namespace platform {

class DriverSystem;
class File;
class FileSystem;
class LocalClock;
class Locale;
class MidiPorts;
class Shell;
struct TimeOfDay;
class TrackTempo;
class WindowSystem;

}  // namespace platform
