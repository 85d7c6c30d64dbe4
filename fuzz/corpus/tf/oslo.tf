kv9cosys-gtrans-tf 1
# Gtrans substitute sample: NGO 1948 axis III to EUREF89 UTM zone 32 around Oslo,
# the Helmert fit of trans.ini entry "NGO3-EUR32 Oslo" (residuals up to 0.24 m)
# written as an affine transformation of northing and easting.
affine 6430112.2599 601614.7056 0.9993831012947 0.0260067146306 -0.0260067146306 0.9993831012947
height 0
area 165000 -50000 265000 50000
