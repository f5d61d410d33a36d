# Matrix product over flat real arrays: a and b (120 x 120, row by row,
# a[i * n + j] = i - 2j and b[i * n + j] = i + j + 1) multiplied into c,
# every element read by a computed index; prints the trace of c and its
# last element.


def main():
    n = 120
    a = [0.0] * (n * n)
    b = [0.0] * (n * n)
    c = [0.0] * (n * n)
    for i in range(n):
        for j in range(n):
            a[i * n + j] = i - 2.0 * j
            b[i * n + j] = i + j + 1.0
    for i in range(n):
        for j in range(n):
            s = 0.0
            for k in range(n):
                s = s + a[i * n + k] * b[k * n + j]
            c[i * n + j] = s
    trace = 0.0
    for i in range(n):
        trace = trace + c[i * n + i]
    print("%g %g" % (trace, c[n * n - 1]))


main()
