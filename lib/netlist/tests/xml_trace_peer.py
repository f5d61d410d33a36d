"""The XML_BT trace of a document, written by Python's own SAX reader.

usage: xml_trace_peer.py FILE
One line per event, as the engine's XML filter base traces a document with
no filters registered: starts with their attributes, text nodes whole, line
feeds as backslash-n, processing instructions, ends.
"""
import sys
import xml.sax
import xml.sax.handler


def indent(n):
    return "  " * min(n, 127)


def one_line(text):
    return text.replace("\n", "\\n")


class Trace(xml.sax.handler.ContentHandler):
    def __init__(self, out):
        super().__init__()
        self.out = out
        self.depth = 0
        self.text = None
        self.prefixes = {}  # uri -> stack of prefixes in scope

    def startPrefixMapping(self, prefix, uri):
        self.prefixes.setdefault(uri, []).append(prefix)

    def endPrefixMapping(self, prefix):
        for stack in self.prefixes.values():
            if stack and stack[-1] == prefix:
                stack.pop()
                break

    def qualified(self, uri, local):
        """The qualified name, rebuilt from the prefix in scope for uri."""
        stack = self.prefixes.get(uri) if uri else None
        prefix = stack[-1] if stack else None
        return "%s:%s" % (prefix, local) if prefix else local

    def flush(self):
        if self.text is not None:
            self.out.append("%s((%s))\n" % (indent(self.depth), one_line(self.text)))
            self.text = None

    def startElementNS(self, name, qname, attrs):
        self.flush()
        self.depth += 1
        uri, local = name
        value = ""
        for (auri, alocal) in attrs.getNames():
            if alocal == "value":
                value = attrs.getValue((auri, alocal))
                break
        self.out.append("%s>>>>> %s / %s / %s :-> %s\n" % (indent(self.depth), uri or "", local,
                                                           self.qualified(uri, local), decode(value)))
        for aname in attrs.getNames():
            self.out.append("%s Arg(%s ==> %s)\n" % (indent(self.depth), self.qualified(*aname),
                                                     one_line(attrs.getValue(aname))))

    def endElementNS(self, name, qname):
        self.flush()
        uri, local = name
        self.out.append("%s<<<<< %s / %s / %s\n" % (indent(self.depth), uri or "", local, self.qualified(uri, local)))
        self.depth -= 1

    def characters(self, content):
        self.text = (self.text or "") + content

    def processingInstruction(self, target, data):
        self.flush()
        self.out.append("%s ?? %s / %s\n" % (indent(self.depth), target, data))


def decode(text):
    """The engine's entity decoding of attribute values (after the parser's)."""
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c != "&":
            out.append(c)
            i += 1
            continue
        if i + 1 >= len(text):
            out.append("&")
            break
        n = text[i + 1]
        out.append(">" if n == "g" else "<" if n == "l" else "'" if n == "q" else "&")
        end = text.find(";", i + 2)
        if end < 0:
            break
        i = end + 1
    return "".join(out)[:767]


def main():
    out = []
    parser = xml.sax.make_parser()
    parser.setFeature(xml.sax.handler.feature_namespaces, True)
    parser.setFeature(xml.sax.handler.feature_external_ges, False)
    parser.setContentHandler(Trace(out))
    parser.parse(sys.argv[1])
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()
