#!/bin/sh
# Runs a Qt test program on a private X server (xcb platform), so that it
# can send real pointer events with xdotool. 77 (skipped) without xvfb-run
# or xdotool.
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is missing"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool is missing"; exit 77; }
exec xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb "$@"
