// Test stand-in for the applet library: the names the Java output calls.
package btlib;

import java.awt.*;

public class btCellHeader extends btCell {
  public btCellHeader() {}
  public btCellHeader(Container parent) { super(parent); }
}
