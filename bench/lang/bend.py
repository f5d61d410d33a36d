# Points on a bend: 10^5 angles, each turning the radius 50 by the complex
# product with cos + i sin of the angle about the centre 10+20i, the point
# stored in a list; counts the points more than 45 above the centre and
# prints the count and the last point's coordinates.
from math import cos, sin


def main():
    p = [0j] * 100000
    above = 0
    q = 0j
    for i in range(100000):
        a = i * 0.00003
        turn = complex(cos(a), sin(a))
        q = turn * 50 + (10 + 20j)
        p[i] = q
        if q.imag > 65:
            above += 1
    print("%d %g %g" % (above, q.real, q.imag))


main()
