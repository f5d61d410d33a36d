// Test stand-in for the applet library: the names the Java output calls.
package btlib;

import java.awt.*;
import javax.swing.*;

public class btPictureWindow extends JPanel {
  public btPictureWindow(int width, int height) {}
  public void paint2D(Graphics2D g2) {}
}
