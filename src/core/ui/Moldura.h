#pragma once
// How a window sits in its frame of the main window's MDI area.

class QIcon;
class QWidget;

namespace kvo {

// Fixed border, no minimise or maximise box, the icon, top left of the
// client area. Outside a frame it does nothing.
void posicionarNaMoldura(QWidget* janela, const QIcon& icone);

// For the window's showEvent: the first time it is shown (`posicionada`
// still false, then set), its frame is set up as above, with the window's
// own icon, once the MDI area has shown it.
void posicionarNaMolduraAoMostrar(QWidget* janela, bool& posicionada);
// The same with another icon.
void posicionarNaMolduraAoMostrar(QWidget* janela, bool& posicionada, const QIcon& icone);

// Closes the window's frame in the main window; outside one, the window.
void fecharNaMoldura(QWidget* janela);

}  // namespace kvo
