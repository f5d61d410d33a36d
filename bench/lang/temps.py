# Memory: 10^7 temporary reals made and dropped, none kept; prints their
# sum (each is 3) less 3 * 10^7.


def main():
    s = 0.0
    for i in range(10000000):
        t = (i * 0.25 + 1.5) * 2.0 - i * 0.5
        s = s + t
    print("%g" % (s - 30000000.0))


main()
