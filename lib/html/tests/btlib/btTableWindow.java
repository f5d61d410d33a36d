// Test stand-in for the applet library: the names the Java output calls.
package btlib;

import java.awt.*;

public class btTableWindow extends btContainer {
  public btTableWindow(Container parent, int columns) { super(parent); }
  public void setColumnWidth(int[] widths) {}
}
