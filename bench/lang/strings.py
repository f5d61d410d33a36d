# Text building: 20000 rounds of joining the numbers 0 to 149 with ";"
# (540 characters, below the 767-character limit of a text), starting again
# from the empty text each round; counts the rounds that built the same text
# as the first one.


def main():
    first, s, same = "", "", 0
    for r in range(20000):
        s = ""
        for k in range(150):
            s = s + str(k) + ";"
        if r == 0:
            first = s
        if s == first:
            same += 1
    print(str(same) + " " + s)


main()
