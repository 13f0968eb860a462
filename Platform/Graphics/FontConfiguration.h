#pragma once

// FontConfiguration puts fontconfig's configuration in place for the process, read from
// the system's files as fontconfig's own start reads them (its configuration file and
// everything that includes, then the fonts of the folders it names), without the
// templates that start also reads only for their descriptions, which no font lookup
// uses: about a third of its work. Read once; until it is, nothing may reach fontconfig
// (a pango font map made), since a configuration in use cannot be replaced.
// Thread-safe.
class FontConfiguration {
  public:
    // Starts reading it on a thread of its own, so that it is ready by the time the
    // first text is measured. Does nothing once started.
    static void loadInBackground();
    // Answers once it is in place, reading it here when nobody started it. When the
    // system's files cannot be read, fontconfig's own start (with its fallback) follows
    // on first use instead.
    static void ensureLoaded();
};
