#!/usr/bin/env bash
# Makes a Windows icon file from the program's SVG: one 256-pixel PNG image in an ICO container,
# which Windows has read since Vista. Usage: make-icon.sh SVG ICO
set -euo pipefail
svg=$1
ico=$2
png=$ico.png
rsvg-convert -w 256 -h 256 "$svg" -o "$png"
size=$(stat -c %s "$png")
little_endian32() {
    printf "\\x%02x\\x%02x\\x%02x\\x%02x" $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255))
}
{
    # Header: reserved, type 1 (icon), one image.
    printf '\x00\x00\x01\x00\x01\x00'
    # The image: 256 x 256 (written as 0), no palette, one plane, 32 bits, its size and offset.
    printf '\x00\x00\x00\x00\x01\x00\x20\x00'
    printf "$(little_endian32 "$size")"
    printf "$(little_endian32 22)"
    cat "$png"
} >"$ico"
rm -f "$png"
