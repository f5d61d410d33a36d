// Test stand-in for the applet library: the names the Java output calls.
package btlib;

import java.awt.*;

public class btCellHeaderMiddle extends btCell {
  public btCellHeaderMiddle() {}
  public btCellHeaderMiddle(Container parent) { super(parent); }
}
