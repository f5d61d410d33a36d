# Point in polygon: a polygon of 400 vertices with whole coordinates (a
# zigzag bottom edge, a stepped top edge) held in real arrays, and 2400
# points of a grid tested by the crossing rule (an edge counts where it
# crosses the point's row to its right); prints how many points lie inside
# and the sum of their grid numbers.


def main():
    n = 400
    px = [0.0] * n
    py = [0.0] * n
    t, u = 0, 0
    for k in range(200):
        px[k] = k * 5.0
        py[k] = t * 30.0
        px[399 - k] = k * 5.0
        py[399 - k] = 300.0 - u * 40
        t = 1 - t
        u = u + 1
        if u == 3:
            u = 0
    count, total = 0, 0
    for a in range(60):
        qx = a * 16.5 + 2.25
        for b in range(40):
            qy = b * 8.0 - 10.125
            c = 0
            j = n - 1
            for k in range(n):
                if (py[k] > qy) != (py[j] > qy):
                    if qx < (px[j] - px[k]) * (qy - py[k]) / (py[j] - py[k]) + px[k]:
                        c = 1 - c
                j = k
            if c == 1:
                count = count + 1
                total = total + a * 40 + b
    print(count, total)


main()
