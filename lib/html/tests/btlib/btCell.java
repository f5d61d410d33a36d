// Test stand-in for the applet library: the names the Java output calls.
package btlib;

import java.awt.*;

public class btCell extends btContainer {
  public btCell() {}
  public btCell(Container parent) { super(parent); }
}
