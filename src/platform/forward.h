// Declarations of the outside world's interfaces, for headers that name them by reference or pointer only.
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
