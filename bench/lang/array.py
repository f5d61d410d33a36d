# An array of 10^6 integers filled by index (element i holds i), then summed
# by index; prints the sum less 499999000000.


def main():
    a = [0] * 1000000
    total = 0.0
    for i in range(1000000):
        a[i] = i
    for i in range(1000000):
        total = total + a[i]
    print("%g" % (total - 499999000000.0))


main()
