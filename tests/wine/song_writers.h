// Writers in processes of their own on one song file under Wine: links-test started again, as
// many times, in the role of a writer.
#pragma once

#include <string>

constexpr const char* SongWriterOption = "--song-writer";

// links-test --song-writer <song file> <writer> <songs> <report file>: inserts the writer's
// songs one after the other, and appends to the report file "ready" first, then "stored" for
// each song stored; an error ends it with its message in the report and exit code 2.
int runSongWriter(int argc, char** argv);

// Two and eight writers at once on a song file of 20,000 records, with and without writers
// killed part way: every song reported stored is in the file afterwards, sorted among the old
// records, and the next insertion leaves no copy or journal behind.
void songWriterProcesses(const std::string& self);
