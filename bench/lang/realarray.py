# Memory: an array of 10^6 reals (element i holds i / 2) kept while it is
# summed twice; prints the sum less 499999000000.


def main():
    a = [0.0] * 1000000
    total = 0.0
    for i in range(1000000):
        a[i] = i / 2.0
    for i in range(1000000):
        total = total + a[i] + a[i]
    print("%g" % (total - 499999000000.0))


main()
