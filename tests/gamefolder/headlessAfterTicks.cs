// The headless match played once the main loop has ticked, started by headlessScript.sh with
// "-seed N -turns T -headless -exec" this file: the loop's ticks leave the main thread flushing
// denormals, and the match must print the lines it prints when played before any tick.

function AfterTicks::play()
{
   Headless::run($Game::Seed, $Game::Turns);
}

// A few of the loop's 32 ms ticks first.
schedule(200, 0, "AfterTicks::play");
