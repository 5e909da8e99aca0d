// Placeholder until the engine module lands.
