// Guild benchmarks: the guild window's pages and lists, and the team
// practice's battle and screen. Each area's benchmarks lie in a file of
// their own under bench/guild/; this file only names the program.
