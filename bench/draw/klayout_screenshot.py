# The same picture drawn by klayout, for a side-by-side figure with our drawing:
#   klayout -z -nc -rx -r klayout_screenshot.py -rd infile=LAYOUT.gds -rd outfile=OUT.png
# Prints the time to read the file and the time to draw it into 1920 x 1080
# with the whole layout in view (every hierarchy level shown).
import time
import pya

t0 = time.time()
view = pya.LayoutView()
view.load_layout(infile, True)
t1 = time.time()
view.max_hier()
view.zoom_fit()
view.save_image(outfile, 1920, 1080)
t2 = time.time()
print("klayout read: %.1f ms, draw 1920x1080: %.1f ms" % ((t1 - t0) * 1000, (t2 - t1) * 1000))
