// Removed as soon as the cipher and the digest land.
