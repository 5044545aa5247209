// Social benchmarks: chat bursts and the chat strip's drawing, the mail store,
// the HUD's mail buttons and the reward list, and the friends lists. Each
// area's benchmarks lie in a file of their own under bench/social/; this file
// only names the program.
