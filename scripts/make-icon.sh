#!/usr/bin/env bash
# Draws the 512 x 512 window icon: a dark rounded tile with a blue plug-in box, a green waveform through it
# and an orange probe point. Run it again after changing the drawing; the PNG is committed.
set -euo pipefail
out="$(dirname "$0")/../src/resources/icon.png"
convert -size 512x512 xc:none \
    -fill '#1e1e1e' -draw 'roundrectangle 16,16 496,496 72,72' \
    -fill none -stroke '#444444' -strokewidth 8 -draw 'roundrectangle 16,16 496,496 72,72' \
    -stroke '#4d8fcf' -strokewidth 20 -fill '#262626' -draw 'roundrectangle 136,136 376,376 28,28' \
    -stroke '#55d28a' -strokewidth 18 -fill none \
    -draw 'path "M 56,256 C 106,136 146,136 196,256 S 286,376 336,256 S 416,136 456,256"' \
    -stroke none -fill '#e0883a' -draw 'circle 336,256 336,286' \
    "PNG32:$out"
