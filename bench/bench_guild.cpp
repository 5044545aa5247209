// Guild benchmarks: the members page, the guild list and the practice teams.
// Each area's benchmarks lie in a file of their own under bench/guild/; this
// file only names the program.
