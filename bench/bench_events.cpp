// Event benchmarks: the daily panel, the top-up pages, the achievements and
// the reward rows. Each area's benchmarks lie in a file of their own under
// bench/events/; this file only names the program.
