# 10^7 rounds of integer arithmetic: a counter stepping by 7 modulo 1000,
# its triple less 1500 summed.


def main():
    s, k = 0, 0
    for i in range(10000000):
        k = k + 7
        if k >= 1000:
            k = k - 1000
        s = s + k * 3 - 1500
    print(s)


main()
