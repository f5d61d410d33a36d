// Test stand-in for the applet library: the names the Java output calls.
package btlib;

import java.awt.*;

public class btCellColored extends btCell {
  public btCellColored(Color colour) {}
  public btCellColored(Container parent, Color colour) { super(parent); }
}
