"""The ear tour's table: what a user presses and what he must (and must not) hear.

One Tour per start of the program: its command-line arguments and its steps. In arguments and
typed text {papers} is the user's folder of copied sample publications, {docs} the documents
folder holding kirje.txt, kuva.rtf and the book pieni.epub, {archive} the archive folder. A Step is a list of
xdotool key names pressed one after another ("alt+p", "F10", "Menu", "Right*6" six presses in
one burst, "type:teksti_tähän" types text a key per character, "_" a blank), the patterns
(Python regular expressions searched in each utterance, letter case ignored) that must be heard
in that order after the keys, and patterns that must not be heard. With `echo` the typed
characters must each be heard, in order, none cut. "{time}" and "{date}" stand for the clock as
the program speaks it; a number heard as (?P<name>...) stands later as "{name}" or "{name+N}".
`known` names a fault not
mended yet: the step's failure is reported but does not fail the tour, and a step that passes
while still marked fails it (unmark it). Windows add their tours at the end; the menus of every
window are walked by menu_walk() from the language module itself.
"""
import os
import re
from dataclasses import dataclass, field
from typing import List, Optional


@dataclass
class Step:
    keys: str
    hear: List[str] = field(default_factory=list)
    not_hear: List[str] = field(default_factory=list)
    known: Optional[str] = None
    note: str = ""
    # Seconds to wait for what must be heard; the quiet that ends the step; the wait between
    # keys of one step for the first word of the previous one.
    deadline: float = 8.0
    quiet: float = 0.6
    between: float = 1.5
    # The characters typed by the step's "type:" keys are each heard, in order, none cut.
    echo: bool = False


@dataclass
class Tour:
    name: str
    args: List[str]
    steps: List[Step]
    # The download server the program's settings name, configured as tests/net/fetch_server.py
    # takes it; none when absent.
    server: Optional[dict] = None


# What the program says, as spoken (after its reading rules).
LIBRARY = r"^Kirjasto$"
LIBRARY_ITEM = r"Ravikan Sanomat|Työkirja|Arkisto"
LEAVING_MENUS = r"Poistutaan valikoista"
STALE_LOADING = r"Kirjastoa ladataan"
HELPER_CLASS = r"valintaikkuna|Luokka"
NEWSPAPER = "{papers}/RavikanSanomat.rvf"
FIRST_ARTICLE = r"Pääkirjoitus: Kirjasto kuuluu kaikille"


def menus_of(program, menu_id):
    """The popups of one menu of the language module: [(title, [item texts])], access-key
    markers and key names removed."""
    out, inside = [], False
    with open(os.path.join(program, "RVLang.Fin"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                inside = line == "[menu %d]" % menu_id
                continue
            if not inside:
                continue
            m = re.match(r'(popup|item \d+) "(.*)"', line)
            if not m:
                continue
            text = m.group(2).split("\\t")[0].replace("&", "")
            if m.group(1) == "popup":
                out.append((text, []))
            elif out:
                out[-1][1].append(text)
    return out


def item_pattern(texts):
    return "|".join(re.escape(t.rstrip(".")) for t in texts)


def menu_walk(program, menu_id, opener="F10"):
    """Every menu of a window's menu bar: opened with `opener`, each item reached with Down,
    the next menu with Right; Escape leaves the menus."""
    steps = []
    menus = menus_of(program, menu_id)
    for n, (title, items) in enumerate(menus):
        names = [t for t in items if not t.startswith("(")] or items
        steps.append(Step(opener if n == 0 else "Right", [re.escape(title)], note="menu %s" % title))
        for _ in range(max(1, len(items) - 1)):
            steps.append(Step("Down", [item_pattern(names + ["Tallennetut suosikit:"])], quiet=0.2,
                              note="an item of %s" % title))
    steps.append(Step("Escape Escape", [LEAVING_MENUS]))
    return steps


def tours(program):
    return [
        Tour("start-up", [], [
            Step("", [r"Tervetuloa Ravikaan\.", LIBRARY, LIBRARY_ITEM], [STALE_LOADING], deadline=20, note="the welcome whole, the library's name and its selected item"),
            Step("Down", [LIBRARY_ITEM], note="the tree has the keys"),
            Step("ctrl+shift+space", [r"puunäkymä"], [HELPER_CLASS]),
            Step("F5", [LIBRARY_ITEM], [r"valintaikkuna"], note="a refill speaks the item"),
            Step("Down", [LIBRARY_ITEM], note="the keys stay in the tree after F5"),
            Step("ctrl+shift+space", [r"puunäkymä"], [HELPER_CLASS]),
            Step("ctrl+t", ["{time}"]),
            Step("Up", [LIBRARY_ITEM]),
            Step("ctrl+t ctrl+t", ["{date}"], between=0.05, note="a second press within a second says the date"),
        ]),
        Tour("menus", [], [
            Step("", [LIBRARY_ITEM], deadline=20),
            Step("alt+p", [r"^Puhe\s+valikko"], note="Alt and an access key open a menu, named once"),
            Step("k", [LEAVING_MENUS, "{time}"],
                 note="the command chosen speaks after the menus' end, which does not cut it"),
            Step("F10", [r"^Kirjasto\s+valikko"]),
            Step("Right Right Right", [r"Puhe"], between=1.0),
            Step("Up", [r"Kellonaika"]),
            Step("Return", [LEAVING_MENUS, "{time}"]),
            Step("Menu", [r"^Kirjasto\s+valikko"], note="the Menu key opens the context menu, named"),
            Step("Escape", [LEAVING_MENUS]),
            Step("shift+F10", [r"^Kirjasto\s+valikko"]),
            Step("Escape", [LEAVING_MENUS]),
            Step("ctrl+i", [r"Kirjastossa|julkaisu"], note="information"),
            Step("Escape", [LIBRARY_ITEM]),
            Step("alt", [r"^Kirjasto\s+valikko"], note="Alt alone: the menu bar, named by its first menu"),
            Step("Down", [r"Avaa julkaisu"], [r"valikko"], note="the menu named by the bar is not named again"),
            Step("Escape", [r"^Kirjasto\s+valikko"], [LEAVING_MENUS], note="back on the bar"),
            Step("Escape", [LEAVING_MENUS]),
        ]),
        Tour("library-menus", [], [Step("", [LIBRARY_ITEM], deadline=20)] + menu_walk(program, 132)),
        Tour("help", [], [
            Step("", [LIBRARY_ITEM], deadline=20),
            Step("F1", [r"^Ohje$", r"Kirjaston ohje"], [r"^Tiedot"],
                 note="the help window under its own title, then its first line"),
            Step("Down", [r"\w"], note="a help text is read line by line"),
            Step("ctrl+F2", [r"(?s)\w.*\n.*\w.*\n.*\w"], note="Ctrl+F2 reads the whole help"),
            Step("Escape", [LIBRARY_ITEM]),
        ]),
        Tour("table-of-contents", [NEWSPAPER], [
            Step("", [r"Tervetuloa Ravikaan\.", FIRST_ARTICLE], deadline=20,
                 note="a publication opened at start: the welcome whole, then its first item"),
            Step("Down", [r"^Uutiset"]),
            Step("Right", [r"avattu"], note="Right opens a closed section and says so"),
            Step("Left", [r"suljettu"]),
            Step("Up", [FIRST_ARTICLE]),
            Step("Return", [r"Kirjasto kuuluu kaikille"], note="the article says its title"),
            Step("Escape", [FIRST_ARTICLE]),
            Step("Return Return", [r"Kirjasto kuuluu kaikille", r"\w"], between=0.3,
                 note="a quick second Enter still starts reading"),
            Step("Escape", [FIRST_ARTICLE]),
            Step("ctrl+l", [r"Olet julkaisussa"], note="where am I"),
            Step("ctrl+F5", [r"^Jatkuva luku\.$"], note="continuous reading says so"),
            Step("Escape", [r"Jatkuva luku keskeytetty", FIRST_ARTICLE], deadline=10,
                 note="closing the article ends continuous reading, heard whole"),
            Step("ctrl+i", [r"^Julkaisun tiedot$", r"Ravikan Sanomat"], note="the publication's information"),
            Step("Escape", [FIRST_ARTICLE]),
            Step("F1", [r"^Ohje$", r"Sisällysluettelon ohje"], [r"^Tiedot"], note="the table of contents' help"),
            Step("Escape", [FIRST_ARTICLE]),
            Step("Return", [r"Kirjasto kuuluu kaikille"]),
            Step("ctrl+l", [r"\w"], note="where am I in the article"),
            Step("ctrl+t", ["{time}"]),
            Step("F1", [r"^Ohje$", r"Artikkeli-ikkunan ohje"], [r"^Tiedot"], note="the article's help"),
            Step("Down", [r"\w"]),
            Step("Escape", []),
            Step("Escape", [FIRST_ARTICLE], note="closing the article: back in the table of contents"),
            Step("Escape", [r"^Kirjasto$|Ravikan Sanomat|Ravika"], note="closing the table of contents"),
        ]),
        Tour("toc-menus", [NEWSPAPER], [Step("", [FIRST_ARTICLE], deadline=20)] + menu_walk(program, 137) + [
            Step("Menu", [r"^Sisällysluettelo\s+valikko"], note="the context menu, named"),
            Step("Escape", [LEAVING_MENUS]),
            Step("shift+F10", [r"^Sisällysluettelo\s+valikko"]),
            Step("m", [LEAVING_MENUS, r"Olet julkaisussa"], note="a command of a context menu speaks after its end"),
            Step("F10", [r"^Julkaisu\s+valikko"]),
            Step("Down Down Down Down Down Down", [r"Missä olen"], between=1.0),
            Step("Return", [LEAVING_MENUS, r"Olet julkaisussa"], note="a command from F10 speaks after the menus' end"),
        ]),
        Tour("keys-after-menus", [], [
            Step("", [LIBRARY_ITEM], deadline=20),
            Step("F10", [r"^Kirjasto\s+valikko"], note="the library's menu disables what its item cannot do"),
            Step("Escape Escape", [LEAVING_MENUS]),
            Step("Right", [r"avattu"]),
            Step("Down", [r"Ravikan Sanomat"]),
            Step("Return", [r"Ravikan Sanomat \w+ \w+ \w+"], [r"avattu"], note="a group opens at its first issue"),
            Step("Return", [FIRST_ARTICLE], deadline=20),
            Step("ctrl+r", [r"Arkistoi artikkeli"], note="a key of the table of contents still works"),
            Step("Escape", [FIRST_ARTICLE]),
            Step("F2", [r"Lukukohta tallennettu"]),
            Step("ctrl+b", [r"Lisää kirjanmerkki"]),
            Step("Return", [r"Kirjanmerkki lisätty"], note="a bookmark added is confirmed"),
            Step("ctrl+shift+d", [r"Poista"]),
            Step("Delete", [r"Kirjanmerkki poistettu"], note="a bookmark deleted is confirmed"),
            Step("Escape", [FIRST_ARTICLE]),
        ]),
        Tour("archive-move", [], [
            Step("", [LIBRARY_ITEM], deadline=20),
            Step("Right", [r"avattu"]),
            Step("Down", [r"Ravikan Sanomat"]),
            Step("Right", [r"avattu"]),
            Step("Down", [r"Ravikan Sanomat \w+ \w+ \w+"]),
            Step("ctrl+shift+r", [r"Valitse kansio"]),
            Step("type:{archive}/Vanhat", []),
            Step("Return", [r"Julkaisu tallennettu arkistoon", r"Ravikan Sanomat"],
                 note="a publication moved to the archive is confirmed, then the next item"),
        ]),
        Tour("book", ["{docs}/pieni.epub"], [
            Step("", [r"Tervetuloa Ravikaan\.", r"Ensimmäinen luku"], deadline=20,
                 note="a book opened at start: its table of contents at its first chapter"),
            Step("Down", [r"Toinen luku"]),
            Step("Up", [r"Ensimmäinen luku"]),
            Step("Return", [r"Ensimmäinen luku"], note="a chapter opens as an article"),
            Step("Return", [r"Kaisa avasi kirjan aamulla"], note="Enter reads it"),
            Step("ctrl+g", [r"^Siirry sivulle$", r"Sivu\s+syöttöruutu"], note="go to a page"),
            Step("type:2", []),
            Step("Return", [r"Toisella sivulla satoi lunta"], [r"Kaisa avasi"], note="the page's sentence"),
            Step("Escape", [r"Ensimmäinen luku"], note="back in the table of contents"),
            Step("ctrl+g", [r"^Siirry sivulle$"], note="the table of contents goes to a page too"),
            Step("type:2", []),
            Step("Return", [r"Toisella sivulla satoi lunta"], note="the page's chapter opens at the page"),
        ]),
        Tour("article-menus", [NEWSPAPER], [Step("", [FIRST_ARTICLE], deadline=20),
                                            Step("Return", [r"Kirjasto kuuluu kaikille"])] + menu_walk(program, 152)),
        Tour("document-menus", ["{docs}/kirje.txt"], [Step("", [r"kirje", r"avattu"], deadline=20)]
             + menu_walk(program, 155) + [Step("shift+Escape", [r"^Ravika$"])] + menu_walk(program, 129)),
        Tour("document", ["{docs}/kirje.txt"], [
            Step("", [r"kirje", r"avattu"], deadline=20),
            Step("shift+Escape", [r"^Ravika$"], [HELPER_CLASS], note="the last window closed"),
            Step("ctrl+shift+space", [r"Ravika"], [HELPER_CLASS]),
        ]),
        # The dialogs: each opened by its command, its name heard whole, then its own words or
        # its focused control; Tab through every control (name, role, state or value, nothing
        # doubled, no bare role word, no English, no symbols).
        Tour("settings-dialogs", [], [
            Step("", [LIBRARY_ITEM], deadline=20),
            Step("alt+p a", [r"^Puheen asetukset$", r"Nopeus\s+vierityspalkki\s+\d+"], note="speech settings"),
            Step("Right", [r"^Nopeus (?P<speed>\d+)$"]),
            Step("Right*6", [r"^Nopeus {speed+6}$"], quiet=1.5,
                 note="a burst of keys: the value they stopped at is said, once they stop"),
            Step("ctrl+F2", [r"Nopeus\s+\d+\s+(%|prosenttia)"], [r"vierityspalkki"], note="Ctrl+F2 names each value"),
        ] + [Step("Tab", [r"\w"], quiet=0.4) for _ in range(4)] + [
            Step("Escape", [LIBRARY_ITEM]),
            Step("alt+a o", [r"^Ohjelman asetukset$", r"^(Asetukset\s+)?(\s*taso 1\s+)?Yleiset asetukset\s+Avattu"], quiet=1.0,
                 note="program settings: the tree of settings, its first group"),
            Step("Down", [r"taso 2\s+Käynnistä puhe ohjelman alkaessa\s+(Valittu|ei valittu)"], quiet=0.4),
            Step("space", [r"^(Valittu|Ei valittu)$"], note="a tick changed is said at once"),
            Step("space", [r"^(Valittu|Ei valittu)$"], quiet=0.4),
            Step("Home", [r"taso 1\s+Yleiset asetukset"], quiet=0.4),
            Step("Left", [r"suljettu"], quiet=0.4),
            Step("Right", [r"avattu"], quiet=0.4),
            Step("Tab", [r"^Kieli\s+Suomi\s+listaruutu$"], quiet=0.4),
            Step("Tab", [r"^OK painike"], quiet=0.4),
            Step("Tab", [r"^Peruuta painike"], quiet=0.4),
            Step("Tab", [r"Yleiset asetukset"], quiet=0.4),
            Step("Escape", [LIBRARY_ITEM]),
            Step("alt+a h", [r"^Hakukansiot$", r"Hakukansiot\s+\S.*listaruutu"], [r"(/\S+)\s+\1"],
                 note="a list says its label, its item and its role once"),
        ] + [Step("Tab", [r"\w"], quiet=0.4) for _ in range(4)] + [
            Step("Escape", [LIBRARY_ITEM]),
            Step("alt+a k", [r"^Valitse asiakirjakansio$", r"Kansio\s+syöttöruutu"], [r"^Valitse kansio$"],
                 note="the folder chooser says the caption it is shown with"),
            Step("Tab", [r"Selaa painike"], [r"\.\.\."]),
            Step("Return", [r"^Valitse kansio$", r"syöttöruutu"], deadline=10, quiet=1.5, note="the program's own folder dialog"),
        ] + [Step("Tab", [r"\w"], quiet=0.6) for _ in range(11)] + [
            Step("Escape", [r"Selaa painike"]),
            Step("Escape", [LIBRARY_ITEM]),
            Step("ctrl+i", [LIBRARY, r"Kirjastossa on \d+ julkaisu"], quiet=1.5, note="the information dialog's name, then its first line"),
            Step("Down", [r"\w"], note="a read-only text says the line on every move"),
            Step("Tab", [r"OK painike"]),
            Step("Escape", [LIBRARY_ITEM]),
            Step("alt+o r", [r"^Tietoja Ravikasta$", r"Paina enter"], quiet=1.5, note="the about box's name, then its texts"),
            Step("Return", [LIBRARY_ITEM]),
            Step("alt+p v", [r"^Valitse ääni$", r"^Odota$", r"\bsuomi\b"], deadline=15, quiet=1.5,
                 note="the voice chooser opens at once, says Odota while the voices come, and starts on the voice in use"),
            Step("Down", [r"amhara|\w"], [r"Amharic|Finnish|English"], note="voices in Finnish"),
            Step("Escape", [LIBRARY_ITEM]),
        ]),
        Tour("document-dialogs", ["{docs}/kirje.txt"], [
            Step("", [r"kirje", r"avattu"], deadline=20),
            Step("ctrl+m", [r"^Marginaalit$", r"Vasen marginaali.*pyörityskenttä"], quiet=1.5, note="margins"),
            Step("Up", [r"^\d+$"], note="a spin box says its new value"),
            Step("Prior", [r"^\d+$"]),
        ] + [Step("Tab", [r"\w"], quiet=0.4) for _ in range(4)] + [
            Step("Escape", [r"Asiakirja"]),
            Step("ctrl+shift+f", [r"fontti", r"Kirjasin\s+\S.*listaruutu"], deadline=10, quiet=1.5,
                 note="the font dialog's family list says its label and its item once"),
        ] + [Step("Tab", [r"\w"], [r"^(\S+)\s+\1\b"], quiet=0.4) for _ in range(9)] + [
            Step("Escape", [r"Asiakirja"]),
        ]),
        Tour("document-save", ["{docs}/kuva.rtf"], [
            Step("", [r"kuva", r"avattu"], deadline=20),
            Step("ctrl+s", [r"muotoiluja, jotka tallennus hävittää"], quiet=1.0),
            Step("e", [r"^Tiedosto tallennettu\.$"], [r"syöttöruutu"], quiet=2.5,
                 note="the confirmation after a box is heard whole; the focus that is back says nothing over it"),
        ]),
        # The fetch screen with its network settings and about box: typed text echoed letter by
        # letter, each control named, the results heard whole and once.
        Tour("fetch-screen", [], [
            Step("", [LIBRARY_ITEM], deadline=20),
            Step("ctrl+g", [r"^JULKAISUJEN PIKAHAKU$", r"^Tiedosto:?\s+syöttöruutu\s+Tyhjä$"], quiet=1.0),
            Step("type:Lehti.rvf", [], echo=True, quiet=1.0, note="each typed letter heard, none cut by the next"),
            Step("Return", [r"^Lehti\.rvf lisätty$"]),
            Step("Return", [r"^Latauspalvelinta ei ole asetettu.*Asetukset"], [r"syöttöruutu"], quiet=2.0,
                 note="the results heard whole, once, not cut by the focus reaching them"),
            Step("Tab", [r"^Sulje painike"], quiet=0.4),
            Step("Tab", [r"^Asetukset painike"], quiet=0.4),
            Step("Tab", [r"^Tiedosto:?\s+syöttöruutu"], quiet=0.4),
            Step("Tab", [r"^Lisää listaan painike"], [r">"]),
            Step("Tab", [r"^Haettavat julkaisut\s.*Lehti\.rvf\s+Valittu"], quiet=0.4,
                 note="the list of names says its name as the keys enter it"),
            Step("space", [r"^Ei valittu$"], quiet=0.4),
            Step("Tab", [r"^Tyhjennä painike"], quiet=0.4),
            Step("Tab", [r"^Hae painike"], quiet=0.4),
            Step("Tab", [r"^Tulokset:?\s+syöttöruutu\s+Latauspalvelinta"], quiet=0.4),
            Step("alt+e", [r"^Asetukset$", r"^Palvelin:?\s+syöttöruutu\s+Tyhjä$"], quiet=1.0, note="network settings"),
            Step("Tab", [r"^Muista edelliset haut valintaruutu\s+(Valittu|ei valittu)"], quiet=0.4),
            Step("Tab", [r"^Haettujen lista oletuksena valittuna valintaruutu"], quiet=0.4),
            Step("Tab", [r"^Äänimerkki, kun haku on valmis valintaruutu"], quiet=0.4),
            Step("Tab", [r"^Käytä palvelimen päiväystä ja kellonaikaa valintaruutu"], quiet=0.4),
            Step("Tab", [r"^Kirjaudu automaattisesti valintaruutu"], quiet=0.4),
            Step("Tab", [r"^Älä korvaa koneella jo olevia tiedostoja valintaruutu"], quiet=0.4),
            Step("Tab", [r"^Onnistuneen latauksen ääni painike"], quiet=0.4),
            Step("Tab", [r"^Epäonnistuneen latauksen ääni painike"], quiet=0.4),
            Step("Tab", [r"^OK painike"], quiet=0.4),
            Step("Tab", [r"^Peruuta painike"], quiet=0.4),
            Step("Escape", [r"^Tulokset:?\s+syöttöruutu"], quiet=1.0, note="back where the keys were"),
            Step("F1", [r"^Tietoja pikahausta$", r"Tiedostojen pikahaku versio"], quiet=1.0, note="the fetch screen's about box"),
            Step("Return", [r"syöttöruutu"]),
            Step("alt+s", [LIBRARY_ITEM], quiet=1.0, note="Sulje closes the screen"),
        ]),
        # A server that asks who the user is: the login dialog by the fetch that needs it.
        Tour("login", [], [
            Step("", [LIBRARY_ITEM], deadline=20),
            Step("ctrl+g", [r"^JULKAISUJEN PIKAHAKU$", r"syöttöruutu"], quiet=1.0),
            Step("type:Lehti.rvf Return", [r"lisätty"]),
            Step("Return", [r"^Haetaan tiedostoja$", r"^Windows Ravika kirjautuminen$",
                            r"^Käyttäjätunnus:?\s+syöttöruutu\s+Tyhjä$"], deadline=15, quiet=3.0,
                 note="the progress window, then the login over it, each named whole, then its first field"),
            Step("Tab", [r"^Salasana:?\s+syöttöruutu\s*$"], note="a password field says no text"),
            Step("type:abc", [], [r"^(a|aa|bee|cee|b|c)$"], note="typed password letters are never said"),
            Step("Tab", [r"^OK painike"], quiet=0.4),
            Step("Tab", [r"^Peruuta painike"], quiet=0.4),
            Step("Tab", [r"^Käyttäjätunnus:?\s+syöttöruutu"], quiet=0.4),
            Step("Escape", [r"^Palvelimelle kirjautuminen epäonnistui, virhe: Haku keskeytetty.*Enter kuittaa"],
                 deadline=15, quiet=2.0, note="Cancel ends the fetch; the box says why"),
            Step("Return", [], [r"Palvelimelle kirjautuminen"], quiet=2.0,
                 note="the results that repeat the box are not said again"),
            Step("ctrl+shift+space", [r"^Palvelimelle kirjautuminen epäonnistui.*syöttöruutu"],
                 note="the focus is on the results"),
        ], server={"user": "lukija", "password": "salasana"}),
        Tour("update-offer", [], [
            Step("", [r"^Tervetuloa Ravikaan\.$", r"^Ohjelmapäivitys$", r"Uusin versio"], deadline=20, quiet=2.0,
                 note="the offer at start: the welcome whole, the offer's name, then its text",
                 known="the offer cuts the welcome and its name is never said"),
            Step("Tab", [r"^Päivitä painike"], quiet=0.5),
            Step("Tab", [r"^Ohita painike"], quiet=0.5),
            Step("Escape", [LIBRARY_ITEM], deadline=10),
        ], server={"update": "paivitys.json"}),
    ]
