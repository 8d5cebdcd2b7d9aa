#pragma once
// The numbers that environment variables set (limits and pauses that tests and slow links change).

// The value of the environment variable name, when it is a decimal number from min to max (digits,
// an optional fraction and exponent, as "0.5" or "2e3"); fallback when the variable is unset or empty.
// Any other value gives fallback too, after one "Fennick:" line that names the variable, its value
// and the range (once per variable and value in a process).
double EnvironmentNumber(const char* name, double fallback, double min, double max);
