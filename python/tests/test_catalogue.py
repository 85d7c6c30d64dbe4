"""The catalogue and its records: listings, fields, finding, text at the
edge, errors and release, against cosys on the same folders."""

import gc

import pytest

import kv9cosys
from conftest import SYS


def listing(lines):
    return [(line[:20].rstrip(), line[21:]) for line in lines]


def test_listings_are_cosys_lists(catalogue, cosys):
    assert catalogue.systems() == listing(cosys("list"))
    assert catalogue.vertical_systems() == listing(cosys("list", "--vertical"))
    ids = [line[:30].rstrip() for line in cosys("trans", "list")]
    assert [t[0] for t in catalogue.transformations()] == ids
    assert len(catalogue.transformations(height=True)) == 3


@pytest.mark.parametrize("id", ["EUR89 32", "NGO III", "NTM10", "EUR89 35"])
def test_system_fields_are_cosys_show(catalogue, cosys, id):
    shown = {}
    for line in cosys("show", id):
        if line.startswith("  "):
            shown.setdefault(line[:25].strip(), line[25:].strip())
    with catalogue.system(id) as s:
        assert s.id == id
        assert s.name == shown["Name"]
        assert f"{s.epsg} (stored" in shown["EPSG"]
        assert s.national_id == shown["National id"]
        assert f"{s.ref_longitude:.12g} deg" == shown["Central meridian"]
        assert f"{s.ref_latitude:.12g} deg" == shown["Latitude of origin"]
        assert f"{s.shift_e:.12g} m" == shown["False easting"]
        assert f"{s.scale:.12g}" == shown["Scale factor"]
        assert s.sheet_system == shown["Sheet system"]
        assert f"{s.a_major:.12g} m" == shown["Semi-major axis"]
        assert s.projection_type == 1 and s.standard is True and s.mean_z is None


def test_find_by_epsg_and_national_code(catalogue, cosys):
    for epsg in (25832, 25833, 5110):
        assert catalogue.find(epsg=epsg).id == cosys("find", "--epsg", str(epsg))[0]
    assert catalogue.find(national="22").id == "EUR89 32"
    assert catalogue.find(epsg=5941, vertical=True).id == cosys("find", "--vertical", "--epsg", "5941")[0]
    assert catalogue.find(epsg=1) is None
    with pytest.raises(kv9cosys.Error):
        catalogue.find()


def test_records_are_read_only_and_released(catalogue):
    s = catalogue.system("EUR89 32")
    with pytest.raises(AttributeError):
        s.scale = 1.0
    with s:
        assert not s.closed
    assert s.closed
    with pytest.raises(kv9cosys.Error) as raised:
        s.to_geo(500000, 6600000)
    assert raised.value.code == kv9cosys.CODE_ARGUMENT and "closed" in raised.value.text
    s.close()  # twice is harmless
    t = catalogue.transformation("NGO3-EUR32 Oslo")
    del t
    gc.collect()


def test_errors_carry_the_library_code_and_text(catalogue):
    with pytest.raises(kv9cosys.Error) as raised:
        catalogue.system("No such system")
    assert raised.value.code == kv9cosys.CODE_NOT_FOUND
    assert "No such system" in raised.value.text and str(raised.value) == raised.value.text
    with pytest.raises(kv9cosys.Error) as raised:
        catalogue.transformation("No such transformation")
    assert raised.value.code == kv9cosys.CODE_NOT_FOUND
    with pytest.raises(kv9cosys.Error) as raised:
        catalogue.transformation("NN1954-NN2000 PROJ")
    assert "height=True" in raised.value.text
    with pytest.raises(kv9cosys.Error) as raised:
        kv9cosys.Catalogue("/no/such/folder")
    assert raised.value.code == kv9cosys.CODE_NO_FOLDERS


def test_text_crosses_as_windows_1252(data):
    # A Data catalogue with an Id and a name outside ASCII, stored as the
    # files are: Windows-1252.
    with open(f"{SYS}/cosys.ini", "rb") as f:
        text = f.read()
    entry = 'Tromsø 34=Name:"UTM 34 for Tromsø – Ålesund" Datum:EUREF89 Projection:1 RefLongitude:21 ' \
            'RefLatitude:0 ShiftE:500000 ShiftN:0 Scale:0.9996 Standard:0 EPSG:25834\r\n'
    anchor = b"EUR89 32="
    text = text.replace(anchor, entry.encode("cp1252") + anchor, 1)
    (data / "cosys.ini").write_bytes(text)
    catalogue = kv9cosys.Catalogue(SYS, data)
    assert ("Tromsø 34", "UTM 34 for Tromsø – Ålesund") in catalogue.systems()
    with catalogue.system("Tromsø 34") as s:
        assert s.name == "UTM 34 for Tromsø – Ålesund"
        assert s.ref_longitude == 21
    with pytest.raises(kv9cosys.Error) as raised:
        catalogue.system("Łódź")  # no such letter in Windows-1252
    assert raised.value.code == kv9cosys.CODE_ARGUMENT and "U+0141" in raised.value.text


def test_two_catalogues_each_read_their_own_folders(data, tmp_path):
    other = tmp_path / "other"
    other.mkdir()
    with open(f"{SYS}/cosys.ini", "rb") as f:
        (other / "cosys.ini").write_bytes(f.read().replace(b'"EUREF89 UTM zone 32"', b'"Renamed zone 32"'))
    mine, theirs = kv9cosys.Catalogue(SYS, data), kv9cosys.Catalogue(SYS, other)
    for _ in range(2):
        assert mine.system("EUR89 32").name == "EUREF89 UTM zone 32"
        assert theirs.system("EUR89 32").name == "Renamed zone 32"


def test_default_folders_follow_cosys(monkeypatch, tmp_path):
    monkeypatch.setenv("KV9COSYS_SYS", SYS)
    monkeypatch.setenv("XDG_DATA_HOME", str(tmp_path))
    c = kv9cosys.Catalogue()
    assert (c.sys, c.data) == (SYS, str(tmp_path / "kv9cosys"))
    monkeypatch.delenv("KV9COSYS_SYS")
    assert kv9cosys.default_folders()[0].endswith("data/sys")
