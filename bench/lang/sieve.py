# Sieve of Eratosthenes over an integer array of 4*10^6 flags: every
# multiple of a prime from its square on is marked; prints the number of
# primes below 4*10^6 and the largest of them.


def main():
    n = 4000000
    flag = [0] * n
    i = 2
    while i * i < n:
        if flag[i] == 0:
            for j in range(i * i, n, i):
                flag[j] = 1
        i = i + 1
    count, largest = 0, 0
    for k in range(2, n):
        if flag[k] == 0:
            count = count + 1
            largest = k
    print(count, largest)


main()
