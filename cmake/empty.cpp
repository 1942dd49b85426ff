// Keeps a library with no sources of its own valid while it is being written.
